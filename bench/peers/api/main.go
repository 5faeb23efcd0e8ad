// Command apipeer is the benchmark peer of the api checker: for the same 28
// build contexts it lists std with the go command (all listings at once,
// bounded by the processor count), then type-checks every standard package of
// every context, one package after another, with go/types. Parsed files are
// shared by all contexts, and a checked package is shared by the contexts that
// give its directory the same key (the directory and the tags it mentions that
// the context satisfies). It writes no features; it prints counts.
package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"go/ast"
	"go/build"
	"go/parser"
	"go/token"
	"go/types"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"runtime"
	"sort"
	"strings"
	"sync"
)

type context struct {
	goos, goarch string
	cgo          bool
}

var contexts = []context{
	{"linux", "386", true}, {"linux", "386", false}, {"linux", "amd64", true}, {"linux", "amd64", false},
	{"linux", "arm", true}, {"linux", "arm", false}, {"darwin", "amd64", true}, {"darwin", "amd64", false},
	{"windows", "amd64", false}, {"windows", "386", false}, {"freebsd", "386", true}, {"freebsd", "386", false},
	{"freebsd", "amd64", true}, {"freebsd", "amd64", false}, {"freebsd", "arm", true}, {"freebsd", "arm", false},
	{"netbsd", "386", true}, {"netbsd", "386", false}, {"netbsd", "amd64", true}, {"netbsd", "amd64", false},
	{"netbsd", "arm", true}, {"netbsd", "arm", false}, {"netbsd", "arm64", true}, {"netbsd", "arm64", false},
	{"openbsd", "386", true}, {"openbsd", "386", false}, {"openbsd", "amd64", true}, {"openbsd", "amd64", false},
}

type listing struct {
	std       []string
	importDir map[string]string
	importMap map[string]map[string]string
}

var internalRx = regexp.MustCompile(`(^|/)internal($|/)`)

func list(c context) (*listing, error) {
	cmd := exec.Command("go", "list", "-e", "-deps", "-json", "std")
	cgo := "0"
	if c.cgo {
		cgo = "1"
	}
	cmd.Env = append(os.Environ(), "GOOS="+c.goos, "GOARCH="+c.goarch, "CGO_ENABLED="+cgo)
	out, err := cmd.CombinedOutput()
	if err != nil {
		return nil, fmt.Errorf("go list: %v\n%s", err, out)
	}
	l := &listing{importDir: map[string]string{}, importMap: map[string]map[string]string{}}
	dec := json.NewDecoder(bytes.NewReader(out))
	for dec.More() {
		var rec struct {
			ImportPath, Dir string
			ImportMap       map[string]string
		}
		if err := dec.Decode(&rec); err != nil {
			return nil, err
		}
		if rec.ImportPath != "unsafe" && !strings.HasPrefix(rec.ImportPath, "vendor/") && !internalRx.MatchString(rec.ImportPath) {
			l.std = append(l.std, rec.ImportPath)
		}
		l.importDir[rec.ImportPath] = rec.Dir
		if len(rec.ImportMap) > 0 {
			l.importMap[rec.Dir] = rec.ImportMap
		}
	}
	sort.Strings(l.std)
	return l, nil
}

var (
	fset     = token.NewFileSet()
	parsed   = map[string]*ast.File{}
	dirTags  = map[string][]string{}
	checked  = map[string]*types.Package{}
	inFlight = new(types.Package)
)

type walker struct {
	ctx      build.Context
	list     *listing
	imported map[string]*types.Package
	sizes    types.Sizes
}

func key(dir string, ctx *build.Context, tags []string) string {
	have := map[string]bool{ctx.GOOS: true, ctx.GOARCH: true}
	if ctx.CgoEnabled {
		have["cgo"] = true
	}
	all := append(append([]string{}, tags...), ctx.GOOS, ctx.GOARCH)
	sort.Strings(all)
	k := dir
	used := map[string]bool{}
	for _, t := range all {
		if have[t] && !used[t] {
			used[t] = true
			k += "," + t
		}
	}
	return k
}

func (w *walker) Import(path string) (*types.Package, error) { return w.ImportFrom(path, "", 0) }

func (w *walker) ImportFrom(path, fromDir string, _ types.ImportMode) (*types.Package, error) {
	name := path
	if m, ok := w.list.importMap[fromDir][path]; ok {
		name = m
	}
	if p, ok := w.imported[name]; ok {
		if p == inFlight {
			return nil, fmt.Errorf("import cycle at %s", name)
		}
		return p, nil
	}
	w.imported[name] = inFlight
	dir := w.list.importDir[name]
	if dir == "" {
		dir = filepath.Join(runtime.GOROOT(), "src", name)
	}
	var k string
	if tags, ok := dirTags[dir]; ok {
		k = key(dir, &w.ctx, tags)
		if p := checked[k]; p != nil {
			w.imported[name] = p
			return p, nil
		}
	}
	bp, err := w.ctx.ImportDir(dir, 0)
	if err != nil {
		return nil, err
	}
	if _, ok := dirTags[dir]; !ok {
		dirTags[dir] = bp.AllTags
		k = key(dir, &w.ctx, bp.AllTags)
	}
	var files []*ast.File
	for _, f := range append(append([]string{}, bp.GoFiles...), bp.CgoFiles...) {
		p := filepath.Join(dir, f)
		af := parsed[p]
		if af == nil {
			af, err = parser.ParseFile(fset, p, nil, 0)
			if err != nil {
				return nil, err
			}
			parsed[p] = af
		}
		files = append(files, af)
	}
	conf := types.Config{IgnoreFuncBodies: true, FakeImportC: true, Importer: w, Sizes: w.sizes}
	pkg, err := conf.Check(name, fset, files, nil)
	if err != nil {
		return nil, fmt.Errorf("%s (%s-%s): %v", name, w.ctx.GOOS, w.ctx.GOARCH, err)
	}
	checked[k] = pkg
	w.imported[name] = pkg
	return pkg, nil
}

func main() {
	lists := make([]*listing, len(contexts))
	errs := make([]error, len(contexts))
	sem := make(chan struct{}, runtime.GOMAXPROCS(0))
	var wg sync.WaitGroup
	for i, c := range contexts {
		wg.Add(1)
		go func(i int, c context) {
			defer wg.Done()
			sem <- struct{}{}
			lists[i], errs[i] = list(c)
			<-sem
		}(i, c)
	}
	wg.Wait()
	packages := 0
	for i, c := range contexts {
		if errs[i] != nil {
			fmt.Fprintln(os.Stderr, errs[i])
			os.Exit(1)
		}
		w := &walker{list: lists[i], imported: map[string]*types.Package{"unsafe": types.Unsafe}}
		w.ctx = build.Context{GOOS: c.goos, GOARCH: c.goarch, CgoEnabled: c.cgo, Compiler: "gc"}
		w.ctx.GOROOT = ""
		w.sizes = types.SizesFor("gc", c.goarch)
		for _, p := range w.list.std {
			_, err := w.Import(p)
			if err != nil {
				if _, ok := err.(*build.NoGoError); ok {
					continue
				}
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
			packages++
		}
	}
	fmt.Printf("contexts %d packages %d checked %d files %d\n", len(contexts), packages, len(checked), len(parsed))
}
