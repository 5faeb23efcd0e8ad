module docextractpeer

go 1.19
