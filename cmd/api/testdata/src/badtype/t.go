package badtype

var V int = "text"
