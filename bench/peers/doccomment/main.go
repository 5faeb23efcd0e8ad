// Command doccommentpeer is the peer of our go/doc/comment: it reads cases,
// one JSON string per line (comment text without markers), parses each with
// the standard library's go/doc/comment and prints its Text and Comment
// output, so that the two can be compared byte for byte. With -n N it
// instead times N rounds of Parse+Text+Comment over all cases and prints the
// best round's time.
//
// Links: [Name] resolves when Name is one of Syms, [T.Name] when T is T;
// package names resolve by the standard library default.
//
// With -links, each case also lists its links; with -hex, each case line is
// hex-encoded bytes (so that invalid UTF-8 can be tested).
//
// Usage: doccommentpeer [-prefix P] [-codeprefix C] [-width W] [-links] [-hex] [-n N] CASEFILE
package main

import (
	"bufio"
	"encoding/hex"
	"encoding/json"
	"flag"
	"fmt"
	"go/doc/comment"
	"os"
	"time"
)

var syms = map[string]bool{"Foo": true, "Bar": true, "Reader": true}

func lookupSym(recv, name string) bool {
	if recv == "" {
		return syms[name]
	}
	return recv == "T" && name != ""
}

func main() {
	prefix := flag.String("prefix", "", "TextPrefix")
	codePrefix := flag.String("codeprefix", "", "TextCodePrefix")
	width := flag.Int("width", 0, "TextWidth")
	rounds := flag.Int("n", 0, "timing rounds")
	links := flag.Bool("links", false, "also list the links of each case")
	hexCases := flag.Bool("hex", false, "cases are hex-encoded bytes, not JSON strings")
	flag.Parse()
	f, err := os.Open(flag.Arg(0))
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	var cases []string
	sc := bufio.NewScanner(f)
	sc.Buffer(make([]byte, 1<<20), 1<<30)
	for sc.Scan() {
		var s string
		if *hexCases {
			b, err := hex.DecodeString(sc.Text())
			if err != nil {
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
			cases = append(cases, string(b))
			continue
		}
		if err := json.Unmarshal(sc.Bytes(), &s); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		cases = append(cases, s)
	}
	p := &comment.Parser{LookupSym: lookupSym}
	pr := &comment.Printer{TextPrefix: *prefix, TextCodePrefix: *codePrefix, TextWidth: *width}
	if *rounds > 0 {
		best := time.Duration(1 << 62)
		total := 0
		for r := 0; r < *rounds; r++ {
			start := time.Now()
			n := 0
			for _, c := range cases {
				d := p.Parse(c)
				n += len(pr.Text(d)) + len(pr.Comment(d))
			}
			if el := time.Since(start); el < best {
				best = el
			}
			total = n
		}
		fmt.Printf("cases %d out_bytes %d best_ms %.3f\n", len(cases), total, float64(best.Microseconds())/1000)
		return
	}
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for i, c := range cases {
		d := p.Parse(c)
		fmt.Fprintf(w, "=== case %d\n--- text\n%s--- comment\n%s", i, pr.Text(d), pr.Comment(d))
		if *links {
			fmt.Fprintf(w, "--- links\n")
			printLinks(w, d)
		}
	}
}

// printLinks lists the links of every paragraph, list items included, one
// line each, in the layout bench_doccomment -links uses.
func printLinks(w *bufio.Writer, d *comment.Doc) {
	var paras []*comment.Paragraph
	for _, b := range d.Content {
		switch b := b.(type) {
		case *comment.Paragraph:
			paras = append(paras, b)
		case *comment.List:
			for _, it := range b.Items {
				for _, c := range it.Content {
					paras = append(paras, c.(*comment.Paragraph))
				}
			}
		}
	}
	for _, p := range paras {
		for _, t := range p.Text {
			switch t := t.(type) {
			case *comment.Link:
				fmt.Fprintf(w, "link auto=%v %s\n", t.Auto, t.URL)
			case *comment.DocLink:
				fmt.Fprintf(w, "doclink %s|%s|%s\n", t.ImportPath, t.Recv, t.Name)
			}
		}
	}
}
