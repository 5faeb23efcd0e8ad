ï»¿package p
