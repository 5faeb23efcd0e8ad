module printerpeer

go 1.19
