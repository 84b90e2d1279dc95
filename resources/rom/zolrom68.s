; ZolROM68, the ROM image qv64 loads at start, as a source for qv64 asm
; (docs/assembler.md, "Source files"). The build fills in the words between
; at signs and assembles it. Layout and promises: docs/rom.md.
;
; Reset: a stack below the ROM, the slot hooks on slot 0, the banner, then
; stop; continuing stops again.
        ORG F000
reset:
        LEA reset,SP
        MOVE.X #out_slots,40
        MOVE.X #in_slots,48
        JSR banner
.stop:
        STOP
        BRA .stop

; The banner: the text at $F0C0 (ended by 0) through output slot 0.
; R0 and R1 are kept.
        ORG F040
banner:
        MOVEM.X <R01>,-(SP)
        LEA banner_text,R1
.char:
        MOVE.B (R1)+,R0
        BEQ .done
        JSR out_slots
        BRA .char
.done:
        MOVEM.X (SP)+,<R01>
        RTS

        ORG F0C0
banner_text:
        DC.B "@QV64_ROM_BANNER@",0

; Character output and input through the monitor's hooks: $F100 writes R0's
; low byte through the output hook at $40 (Ctrl-P), $F120 reads a character
; into R0 through the input hook at $48 (Ctrl-K). R1 is kept.
        ORG F100
put_char:
        PUSH.X R1
        MOVE.X 40,R1
        JSR (R1)
        MOVEM.X (SP)+,<R1>
        RTS
        ORG F120
get_char:
        PUSH.X R1
        MOVE.X 48,R1
        JSR (R1)
        MOVEM.X (SP)+,<R1>
        RTS

; Output slots: $F200 + 4n branches to the routine of slot n. 0 the monitor
; window (its text buffer, printed after the monitor line), 1 the printer,
; 2 the pasteboard, 3 standard output; 4 to 7 take the character and do
; nothing.
        ORG F200
out_slots:
        BRA out_window
        BRA out_printer
        BRA out_pasteboard
        BRA out_stdout
        BRA out_none
        BRA out_none
        BRA out_none
        BRA out_none

; Input slots: $F280 + 4n. 0 the monitor's text buffer (V set when it is
; empty), 1 the printer's text, 2 the pasteboard's (a waiting key first,
; 255 when there is nothing); 3 to 7 have nothing to read: 255.
        ORG F280
in_slots:
        BRA in_window
        BRA in_printer
        BRA in_pasteboard
        BRA in_none
        BRA in_none
        BRA in_none
        BRA in_none
        BRA in_none

; The slot routines.
        ORG F300
out_window:
        COP WriteText
        RTS
        ORG F308
out_printer:
        COP PutSlot#1
        RTS
        ORG F310
out_pasteboard:
        COP PutSlot#2
        RTS
        ORG F318
out_stdout:
        COP PutSlot#3
        RTS
        ORG F320
out_none:
        RTS
        ORG F380
in_window:
        COP ReadText
        RTS
        ORG F388
in_printer:
        COP GetSlot#1
        RTS
        ORG F390
in_pasteboard:
        COP GetSlot#2
        RTS
        ORG F398
in_none:
        MOVE.X #FF,R0
        RTS

; Exception handlers: the one for vector k (at $FE00 + 8k) is at $F400 + 8k.
; Each stops the core; continuing stops again. The frame stays on the stack.
; "handlers n" writes n of them, 8 bytes apart.
handlers MACRO n
        IF \n
.h\@:   STOP
        BRA .h\@
        ALIGN 8,FF
        handlers \n-1
        ENDIF
        ENDM

        ORG F400
exception_handlers:
        handlers 40

; The vector table: 64-bit big-endian addresses from $FE00 to $FFFF; the
; last one is reset's. "vectors n" writes the first n.
vectors MACRO n
        IF \n
        DC.X exception_handlers+8*(3F-(\n))
        vectors \n-1
        ENDIF
        ENDM

        ORG FE00
        vectors 3F
        DC.X reset
