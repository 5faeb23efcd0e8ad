package bad

func F( {}
