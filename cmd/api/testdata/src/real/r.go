package real

type R struct{ A int }
