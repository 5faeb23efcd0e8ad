package p

func (
	x := [}
/* unterminated