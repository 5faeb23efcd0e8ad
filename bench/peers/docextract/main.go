// Command docextractpeer is the peer of our go/doc extractor: for each case
// it parses the named files of a directory with comments, extracts the
// documentation with the standard library's go/doc and prints the same
// compact dump that platform/go/doc/dump.h defines (with docs), so that the
// two can be compared byte for byte.
//
// Each line of CASEFILE is one case: import path, directory, mode (the
// go/doc Mode bits) and the file names, separated by tabs (the names by
// blanks). Each case's output starts with "=== IMPORTPATH MODE".
//
// Usage: docextractpeer CASEFILE
package main

import (
	"bufio"
	"fmt"
	"go/doc"
	"go/parser"
	"go/token"
	"io/fs"
	"os"
	"sort"
	"strconv"
	"strings"
)

func values(w *bufio.Writer, indent, kw string, list []*doc.Value) {
	for _, v := range list {
		fmt.Fprintf(w, "%s%s", indent, kw)
		for _, n := range v.Names {
			fmt.Fprintf(w, " %s", n)
		}
		fmt.Fprintf(w, "\n    doc %s\n", strconv.Quote(v.Doc))
	}
}

func funcs(w *bufio.Writer, indent string, list []*doc.Func) {
	for _, f := range list {
		if f.Recv == "" {
			fmt.Fprintf(w, "%sfunc %s\n", indent, f.Name)
		} else {
			fmt.Fprintf(w, "%smethod (%s) %s", indent, f.Recv, f.Name)
			if f.Level > 0 {
				fmt.Fprintf(w, " from %s level %d", f.Orig, f.Level)
			}
			fmt.Fprintf(w, "\n")
		}
		fmt.Fprintf(w, "    doc %s\n", strconv.Quote(f.Doc))
	}
}

func dump(w *bufio.Writer, p *doc.Package) {
	fmt.Fprintf(w, "package %s\n    doc %s\n", p.Name, strconv.Quote(p.Doc))
	values(w, "", "const", p.Consts)
	values(w, "", "var", p.Vars)
	funcs(w, "", p.Funcs)
	for _, t := range p.Types {
		fmt.Fprintf(w, "type %s\n    doc %s\n", t.Name, strconv.Quote(t.Doc))
		values(w, "  ", "const", t.Consts)
		values(w, "  ", "var", t.Vars)
		funcs(w, "  ", t.Funcs)
		funcs(w, "  ", t.Methods)
	}
	var markers []string
	for m := range p.Notes {
		markers = append(markers, m)
	}
	sort.Strings(markers)
	for _, m := range markers {
		for _, n := range p.Notes[m] {
			fmt.Fprintf(w, "note %s(%s) %s\n", m, n.UID, strconv.Quote(n.Body))
		}
	}
}

func run(w *bufio.Writer, line string) error {
	parts := strings.Split(line, "\t")
	if len(parts) != 4 {
		return fmt.Errorf("malformed case %q", line)
	}
	importPath, dir := parts[0], parts[1]
	mode, err := strconv.Atoi(parts[2])
	if err != nil {
		return err
	}
	want := map[string]bool{}
	for _, f := range strings.Fields(parts[3]) {
		want[f] = true
	}
	fmt.Fprintf(w, "=== %s %d\n", importPath, mode)
	fset := token.NewFileSet()
	pkgs, err := parser.ParseDir(fset, dir, func(fi fs.FileInfo) bool { return want[fi.Name()] },
		parser.ParseComments)
	if err != nil {
		return err
	}
	if len(pkgs) != 1 {
		return fmt.Errorf("expected one package in %s", dir)
	}
	for _, pkg := range pkgs {
		dump(w, doc.New(pkg, importPath, doc.Mode(mode)))
	}
	return nil
}

func main() {
	if len(os.Args) != 2 {
		fmt.Fprintln(os.Stderr, "usage: docextractpeer CASEFILE")
		os.Exit(2)
	}
	data, err := os.ReadFile(os.Args[1])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	w := bufio.NewWriter(os.Stdout)
	for _, line := range strings.Split(strings.TrimSuffix(string(data), "\n"), "\n") {
		if err := run(w, line); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
	}
	if err := w.Flush(); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
}
