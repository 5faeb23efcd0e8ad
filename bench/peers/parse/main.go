// Command parsepeer is the peer of bench/parse: it parses the files named in
// a list file with the standard library's go/parser, with comments, on one
// thread, and prints the best time of N rounds. With -print it formats each
// file as gofmt does instead (go/format: parse, sort imports, print), the
// peer of bench/printer.
//
// Usage: parsepeer [-n N] [-print] LISTFILE
package main

import (
	"bufio"
	"flag"
	"fmt"
	"go/format"
	"go/parser"
	"go/token"
	"os"
	"runtime"
	"time"
)

func main() {
	rounds := flag.Int("n", 5, "rounds")
	print := flag.Bool("print", false, "format each file with go/format")
	flag.Parse()
	runtime.GOMAXPROCS(1)
	list, err := os.Open(flag.Arg(0))
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	var names []string
	var srcs [][]byte
	total := 0
	sc := bufio.NewScanner(list)
	for sc.Scan() {
		b, err := os.ReadFile(sc.Text())
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		names = append(names, sc.Text())
		srcs = append(srcs, b)
		total += len(b)
	}
	best := time.Duration(1 << 62)
	for r := 0; r < *rounds; r++ {
		start := time.Now()
		for i, src := range srcs {
			if *print {
				if _, err := format.Source(src); err != nil {
					fmt.Fprintln(os.Stderr, names[i]+":", err)
					os.Exit(1)
				}
				continue
			}
			fset := token.NewFileSet()
			if _, err := parser.ParseFile(fset, names[i], src, parser.ParseComments); err != nil {
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
		}
		if d := time.Since(start); d < best {
			best = d
		}
	}
	fmt.Printf("files %d bytes %d best_seconds %.4f MB/s %.1f\n", len(srcs), total, best.Seconds(),
		float64(total)/1e6/best.Seconds())
}
