// Package hostile holds doc comments that try to run script: <script>window.pwned=1</script>
// and an attribute break "onload="window.pwned=2" and <img src=x onerror="window.pwned=3">.
//
// A link [click me], another [data], a [file] one and a bare javascript:window.pwned=5 one.
//
// # Heading <script>window.pwned=6</script>
//
//	<script>window.pwned=7</script>
//
// [click me]: javascript://%0Awindow.pwned=4
// [data]: data://text/html,<script>window.pwned=8</script>
//
// [file]: file:///etc/passwd
package hostile

// Evil "onmouseover="window.pwned=9" is a constant <b>bold</b>.
const Evil = "</pre><script>window.pwned=10</script>"

// Trap is a type whose comment holds </textarea><svg onload=window.pwned=11>.
type Trap struct {
	// Field <iframe src="javascript:window.pwned=12"></iframe>
	Field string `json:"<script>window.pwned=13</script>"`
}
