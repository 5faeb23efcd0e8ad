module typespeer

go 1.19
