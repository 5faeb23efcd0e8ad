package nogo
