package   unformatted
import ("os"
  "fmt"
)
type T struct{
  A int // a
  LongerName string   // b
  c    []byte
}
const (
  X = iota
  Y
  LongName = 10  // comment
)
func F(a,b int)(int,error){
  if a>b {return a*b+1,nil}
  x:=map[string]int{"a":1,"bb":22}
  _ = x
  fmt.Println(os.Args [0])
  return 0,nil}
