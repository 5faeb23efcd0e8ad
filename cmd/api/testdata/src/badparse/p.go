package badparse

func (
