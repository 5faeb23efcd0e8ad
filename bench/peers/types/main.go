// Command typespeer is the peer of bench/types: it type-checks every package
// of `go list -e -deps -json std` for one build context with the standard
// library's go/types (function bodies ignored, import "C" faked, gc sizes),
// selecting each package's files with go/build (no build, tool or release
// tags) and parsing them with go/parser, on one thread. It prints the time of
// the go list run and of file selection, parsing and checking apart:
//
//	list 0.170s select 0.030s parse 0.500s check 1.200s packages 238 errors 0
//
// Usage: typespeer [-ctx GOOS-GOARCH[-cgo]] [-v]
package main

import (
	"bytes"
	"encoding/json"
	"errors"
	"flag"
	"fmt"
	"go/ast"
	"go/build"
	"go/parser"
	"go/token"
	"go/types"
	"io"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"strings"
	"time"
)

type listed struct {
	ImportPath string
	Dir        string
	ImportMap  map[string]string
}

type importer struct {
	byDir   map[string]*listed
	checked map[string]*types.Package
}

func (im *importer) Import(path string) (*types.Package, error) {
	return im.ImportFrom(path, "", 0)
}

func (im *importer) ImportFrom(path, dir string, _ types.ImportMode) (*types.Package, error) {
	if path == "unsafe" {
		return types.Unsafe, nil
	}
	if l := im.byDir[dir]; l != nil {
		if p, ok := l.ImportMap[path]; ok {
			path = p
		}
	}
	if p := im.checked[path]; p != nil {
		return p, nil
	}
	return nil, errors.New("not checked: " + path)
}

var verbose *bool

func main() {
	ctxName := flag.String("ctx", "linux-amd64-cgo", "build context GOOS-GOARCH[-cgo]")
	verbose = flag.Bool("v", false, "print each package's import path to stderr")
	flag.Parse()
	runtime.GOMAXPROCS(1)
	parts := strings.Split(*ctxName, "-")
	if len(parts) < 2 {
		fmt.Fprintln(os.Stderr, "typespeer: bad -ctx")
		os.Exit(2)
	}
	goos, goarch, cgo := parts[0], parts[1], len(parts) > 2 && parts[2] == "cgo"
	cgoEnv := "0"
	if cgo {
		cgoEnv = "1"
	}

	t0 := time.Now()
	// The same run as gofront check's: the fields both programs read.
	cmd := exec.Command("go", "list", "-e", "-deps",
		"-json=ImportPath,Dir,Name,GoFiles,CgoFiles,Imports,ImportMap,DepOnly,Standard,Error", "std")
	cmd.Env = append(os.Environ(), "GOOS="+goos, "GOARCH="+goarch, "CGO_ENABLED="+cgoEnv, "GOFLAGS=")
	out, err := cmd.Output()
	if err != nil {
		fmt.Fprintln(os.Stderr, "typespeer: go list:", err)
		os.Exit(2)
	}
	var pkgs []*listed
	dec := json.NewDecoder(bytes.NewReader(out))
	for {
		l := new(listed)
		if err := dec.Decode(l); err == io.EOF {
			break
		} else if err != nil {
			fmt.Fprintln(os.Stderr, "typespeer: go list output:", err)
			os.Exit(2)
		}
		pkgs = append(pkgs, l)
	}
	listTime := time.Since(t0)

	bctx := build.Context{GOOS: goos, GOARCH: goarch, CgoEnabled: cgo, Compiler: "gc",
		JoinPath: filepath.Join, SplitPathList: filepath.SplitList, IsAbsPath: filepath.IsAbs}
	im := &importer{byDir: map[string]*listed{}, checked: map[string]*types.Package{}}
	for _, l := range pkgs {
		im.byDir[l.Dir] = l
	}
	conf := types.Config{
		IgnoreFuncBodies: true,
		FakeImportC:      true,
		Sizes:            types.SizesFor("gc", goarch),
		Importer:         im,
	}
	var selectTime, parseTime, checkTime time.Duration
	fset := token.NewFileSet()
	packages, nerrors := 0, 0
	for _, l := range pkgs {
		if l.ImportPath == "unsafe" {
			continue
		}
		ts := time.Now()
		bp, err := bctx.ImportDir(l.Dir, 0)
		selectTime += time.Since(ts)
		if _, ok := err.(*build.NoGoError); ok || err == nil && len(bp.GoFiles)+len(bp.CgoFiles) == 0 {
			continue // no files, or test files only
		}
		packages++
		if *verbose {
			fmt.Fprintln(os.Stderr, l.ImportPath)
		}
		if err != nil {
			nerrors++
			fmt.Fprintln(os.Stderr, l.ImportPath+":", err)
			continue
		}
		tp := time.Now()
		var files []*ast.File
		for _, name := range append(bp.GoFiles, bp.CgoFiles...) {
			f, err := parser.ParseFile(fset, filepath.Join(l.Dir, name), nil, 0)
			if err != nil {
				nerrors++
				fmt.Fprintln(os.Stderr, err)
				files = nil
				break
			}
			files = append(files, f)
		}
		parseTime += time.Since(tp)
		if files == nil {
			continue
		}
		tc := time.Now()
		p, err := conf.Check(l.ImportPath, fset, files, nil)
		checkTime += time.Since(tc)
		if err != nil {
			nerrors++
			fmt.Fprintln(os.Stderr, err)
			continue
		}
		im.checked[l.ImportPath] = p
	}
	fmt.Printf("list %.3fs select %.3fs parse %.3fs check %.3fs packages %d errors %d\n",
		listTime.Seconds(), selectTime.Seconds(), parseTime.Seconds(), checkTime.Seconds(), packages, nerrors)
	if nerrors > 0 {
		os.Exit(1)
	}
}
