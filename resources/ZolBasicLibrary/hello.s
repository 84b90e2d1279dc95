; hello: one line to the monitor window, the printer and standard output
; through the ROM's output slot routines (docs/rom.md). A source for
; qv64 asm: the build assembles it into hello.obj and hello.mon (the
; monitor lines). At $1000, call it with 1000G.

out_window  EQU F200            ; the ROM's output slots, 4 bytes apart
out_printer EQU F204
out_stdout  EQU F20C

        ORG 1000
start:  LEA text,R1
.next:  MOVE.B (R1)+,R0         ; a character; 0 ends the text
        BEQ .done
        JSR out_window
        JSR out_printer
        JSR out_stdout
        BRA .next
.done:  RTS

        ORG 1080
text:   DC.B "Hello, world!\r",0

        ALIGN 100,FF            ; the program file covers $1000..$10FF
