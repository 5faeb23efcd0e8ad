package p

func f(ch chan int, m map[string][]int) (n int, err error) {
L:
	for i := 0; i < 10; i++ {
		select {
		case v, ok := <-ch:
			if !ok {
				break L
			}
			n += v
		default:
			goto L
		}
	}
	switch x := interface{}(n).(type) {
	case int:
		_ = x
	}
	defer func() { recover() }()
	go func() {}()
	return n, nil
}
