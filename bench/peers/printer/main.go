// Command printerpeer is the peer of the source printer.
//
//	printerpeer bench [-n N] LISTFILE
//		parses (with comments) and formats, as gofmt does, every file named
//		in LISTFILE on one thread and prints the best time of N rounds.
//	printerpeer nodes FILE
//		prints, for each top-level declaration of FILE, format.Node of the
//		bare declaration and of the declaration with the file's comments,
//		and of each spec in it, separated by marker lines.
//	printerpeer edits FILE
//		edits each top-level declaration of FILE the way a documentation
//		tool trims trees (bodies dropped, const/var groups cut to their
//		exported specs, untyped value specs given a named type, unexported
//		struct fields replaced by a marker field) and prints it bare and
//		with the file's comments.
package main

import (
	"bytes"
	"flag"
	"fmt"
	"go/ast"
	"go/format"
	"go/parser"
	"go/printer"
	"go/token"
	"os"
	"runtime"
	"strings"
	"time"
)

func main() {
	if len(os.Args) < 2 {
		fmt.Fprintln(os.Stderr, "usage: printerpeer bench|nodes ...")
		os.Exit(2)
	}
	switch os.Args[1] {
	case "bench":
		bench(os.Args[2:])
	case "nodes":
		nodes(os.Args[2])
	case "edits":
		edits(os.Args[2])
	default:
		fmt.Fprintln(os.Stderr, "unknown mode")
		os.Exit(2)
	}
}

func bench(args []string) {
	fs := flag.NewFlagSet("bench", flag.ExitOnError)
	rounds := fs.Int("n", 3, "rounds")
	fs.Parse(args)
	runtime.GOMAXPROCS(1)
	data, err := os.ReadFile(fs.Arg(0))
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	var names []string
	var srcs [][]byte
	total := 0
	for _, name := range strings.Fields(string(data)) {
		b, err := os.ReadFile(name)
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		names = append(names, name)
		srcs = append(srcs, b)
		total += len(b)
	}
	best := time.Duration(1 << 62)
	var buf bytes.Buffer
	for r := 0; r < *rounds; r++ {
		start := time.Now()
		for i, src := range srcs {
			fset := token.NewFileSet()
			f, err := parser.ParseFile(fset, names[i], src, parser.ParseComments)
			if err != nil {
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
			ast.SortImports(fset, f)
			buf.Reset()
			cfg := printer.Config{Mode: printer.UseSpaces | printer.TabIndent, Tabwidth: 8}
			if err := cfg.Fprint(&buf, fset, f); err != nil {
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
		}
		if d := time.Since(start); d < best {
			best = d
		}
	}
	fmt.Printf("files %d bytes %d best %.3fs\n", len(srcs), total, best.Seconds())
}

func nodes(name string) {
	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, name, nil, parser.ParseComments)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	show := func(what string, n any) { showNode(fset, what, n) }
	for i, d := range f.Decls {
		show(fmt.Sprintf("decl %d bare", i), d)
		show(fmt.Sprintf("decl %d commented", i), &printer.CommentedNode{Node: d, Comments: f.Comments})
		if g, ok := d.(*ast.GenDecl); ok {
			for j, s := range g.Specs {
				show(fmt.Sprintf("decl %d spec %d bare", i, j), s)
			}
		}
	}
}

func edits(name string) {
	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, name, nil, parser.ParseComments)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	show := func(what string, n any) { showNode(fset, what, n) }
	for i, d := range f.Decls {
		switch d := d.(type) {
		case *ast.FuncDecl:
			d.Body = nil
		case *ast.GenDecl:
			if d.Tok == token.CONST || d.Tok == token.VAR {
				var kept []ast.Spec
				for _, s := range d.Specs {
					v := s.(*ast.ValueSpec)
					if v.Names[0].IsExported() {
						kept = append(kept, v)
					}
					if v.Type == nil && len(v.Values) > 0 {
						v.Type = &ast.Ident{Name: "Weekday", NamePos: v.End() - 1}
					}
				}
				if len(kept) > 0 {
					d.Specs = kept
				}
			}
			if d.Tok == token.TYPE {
				for _, s := range d.Specs {
					ts := s.(*ast.TypeSpec)
					st, ok := ts.Type.(*ast.StructType)
					if !ok {
						continue
					}
					var list []*ast.Field
					trimmed := false
					for _, fl := range st.Fields.List {
						if len(fl.Names) > 0 && !fl.Names[0].IsExported() {
							trimmed = true
							continue
						}
						list = append(list, fl)
					}
					if trimmed {
						slash := token.NoPos
						if i%2 == 1 {
							slash = st.Fields.Closing - 1
						}
						list = append(list, &ast.Field{
							Type:    &ast.Ident{Name: "", NamePos: st.Fields.Closing - 1},
							Comment: &ast.CommentGroup{List: []*ast.Comment{{Slash: slash, Text: "// Has unexported fields.\n"}}},
						})
						st.Fields = &ast.FieldList{Opening: st.Fields.Opening, List: list, Closing: st.Fields.Closing}
					}
				}
			}
		}
		show(fmt.Sprintf("decl %d bare", i), d)
		show(fmt.Sprintf("decl %d commented", i), &printer.CommentedNode{Node: d, Comments: f.Comments})
	}
}

// showNode prints "=== what", then n as format.Node prints it (and its error).
func showNode(fset *token.FileSet, what string, n any) {
	var buf bytes.Buffer
	err := format.Node(&buf, fset, n)
	fmt.Printf("=== %s\n%s\n", what, buf.String())
	if err != nil {
		fmt.Printf("error: %v\n", err)
	}
}
