[Notes]
by=me
[file-list]
1=/s/b.kar
0=/s/café.kar
0=dup
