[FILE-LIST]
0=/songs/a.kar
1=/songs/b.mid
5=/songs/c.pfc
