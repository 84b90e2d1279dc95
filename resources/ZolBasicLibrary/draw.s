; draw: lines, rectangles, ovals, low-resolution blocks and text in window 0
; through the graphics unit. A source for qv64 asm: the build assembles it
; into draw.obj and draw.mon (the monitor lines). At $1000, call it with
; 1000G. Numbers are hexadecimal; the graphics-unit registers are 4 (text colour), 6 and 7 (cursor column and
; line), 14 (drawing colour: alpha, red, green, blue), 16 and 17 (pen).
; The blocks take the last three text lines; the monitor's next lines come
; between them and the shapes.
        ORG 1000
start:
        GPUGET 4,R5
        GPUCHAR #0C
        GPUSET #E0,4
        LEA title,R1
.char:
        MOVE.B (R1)+,R0
        BEQ .shapes
        GPUCHAR R0
        BRA .char
.shapes:
        GPUSET #00FF0000,14
        GPUSET #40,16
        GPUSET #60,17
        GPURECT #01C0,#0160
        GPUSET #0000FF00,14
        GPUSET #40,16
        GPUSET #60,17
        GPULINE #01C0,#0160
        GPUSET #000000FF,14
        GPUSET #0200,16
        GPUSET #60,17
        GPUFRECT #02C0,#0160
        GPUSET #00FFFF00,14
        GPUSET #0300,16
        GPUSET #60,17
        GPUFOVAL #04C0,#01E0
        GPUSET #00FFFFFF,14
        GPUSET #40,16
        GPUSET #0180,17
        GPUOVAL #02C0,#0230
        GPUSET #90,4
        GPUCHLIN #4,#27,#2C
        GPUSET #C0,4
        GPUCHLIN #4,#27,#2D
        GPUSET #D0,4
        GPUCVLIN #2C,#31,#2A
        GPUSET R5,4
        GPUSET #1,6
        GPUSET #13,7
        RTS

; The title, ended by 0.
        ORG 1200
title:
        DC.B "qv64 draw: lines, rectangles, ovals, blocks",00

; The program file covers $1000..$12FF.
        ORG 12FF
        DC.B FF
