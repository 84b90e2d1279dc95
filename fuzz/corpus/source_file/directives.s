two MACRO a,b
 DC.W \a,\b+1
 ENDM
 ORG 2000
x: two 1,2
 IF x-2000
 DC.B 1
 ELSE
 INCLUDE "inc.s"
 ENDIF
.l: BRA.W .l
 DS.B 3,FF
 ALIGN 8
 DC.X *-x, 'AB'
