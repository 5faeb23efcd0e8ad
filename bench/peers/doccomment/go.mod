module doccommentpeer

go 1.19
