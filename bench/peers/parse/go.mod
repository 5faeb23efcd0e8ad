module parsepeer

go 1.19
