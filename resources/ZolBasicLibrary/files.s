; files: a guest program that keeps a file in the library folder. It
; creates demo.txt, writes two lines, reads them back, searches, renames,
; locks, unlocks and deletes it, then saves a small program file, asks for
; its CPU and runs it. Every step prints a line.
;
; A source for qv64 asm; the build assembles it into files.obj and makes
; files.mon, the monitor lines to type at the ":" prompt (or to feed to
; qv64 --batch). Run the program with 1000G. The file
; services take their parameters from the block at $00: 64-bit pointers at
; $00, $08 and $10 (FSDelete alone reads a 32-bit pointer at $00), single
; bytes at $00, $01, $08 and $09; answers go to $200.
;
; 1700: print the string at R1 (length byte, then the characters)
        ORG 1700
print:
        CLR.X R2
        MOVE.B (R1)+,R2
        BRA .count
.char:
        MOVE.B (R1)+,R0
        COP WRITETEXT
.count:
        DBF R2,.char
        RTS
; 1720: the same, then a carriage return
        ORG 1720
print_line:
        BSR print
        MOVE.B #D,R0
        COP WRITETEXT
        RTS
; 1780: a service failed: say so and stop
        ORG 1780
failed:
        LEA msg_failed,R1
        BSR print_line
        COP FSGETERROR
        STOP
; 1600: the program saved as saved.obj and run from it
        ORG 1600
saved_program:
        LEA msg_hello,R1
        BSR print_line
        STOP
; 1000: the steps
        ORG 1000
start:
        LEA msg_title,R1
        BSR print_line
; FSCreate: p0 the name
        LEA msg_create,R1
        BSR print_line
        MOVE.X #name_demo,0
        COP FSCREATE
        BNE failed
; FSOpen: p0 the name, b8 the handle, b9 1 for writing
        LEA msg_open,R1
        BSR print_line
        MOVE.X #name_demo,0
        MOVE.W #0101,8
        COP FSOPEN
        BNE failed
; a new file is empty: make room for the two lines with FSSetInfo size
; (b0 handle, b1 129, the decimal text "22" at $200)
        MOVE.W #0181,0
        MOVE.B #2,200
        MOVE.W #3232,201
        COP FSSETINFO
        BNE failed
; FSWriteStr: b8 the handle, p0 the string
        LEA msg_write,R1
        BSR print_line
        MOVE.X #line_one,0
        MOVE.B #1,8
        COP FSWRITESTR
        BNE failed
        MOVE.X #line_two,0
        MOVE.B #1,8
        COP FSWRITESTR
        BNE failed
; FSFlush: b0 the handle
        LEA msg_flush,R1
        BSR print_line
        MOVE.B #1,0
        COP FSFLUSH
        BNE failed
; back to the start: FSSetInfo position (b1 130) "0"
        MOVE.W #0182,0
        MOVE.W #0130,200
        COP FSSETINFO
        BNE failed
; FSReadStr: p0 where the line goes, b8 the handle, b9 the end character
        MOVE.X #1C00,0
        MOVE.W #010D,8
        COP FSREADSTR
        BNE failed
        LEA msg_read,R1
        BSR print
        LEA 1C00,R1
        BSR print_line
        MOVE.X #1C00,0
        MOVE.W #010D,8
        COP FSREADSTR
        BNE failed
        LEA msg_read,R1
        BSR print
        LEA 1C00,R1
        BSR print_line
; FSSearchStr from the start: b8 the handle, p0 the string
        MOVE.W #0182,0
        MOVE.W #0130,200
        COP FSSETINFO
        BNE failed
        MOVE.X #word_zwei,0
        MOVE.B #1,8
        COP FSSEARCHSTR
        BNE failed
; FSGetInfo position (b1 130): the decimal text at $200
        MOVE.W #0182,0
        COP FSGETINFO
        BNE failed
        LEA msg_search,R1
        BSR print
        LEA 200,R1
        BSR print_line
; FSClose: b0 the handle
        LEA msg_close,R1
        BSR print_line
        MOVE.B #1,0
        COP FSCLOSE
        BNE failed
; FSRename: p0 the old name, p8 the new one
        LEA msg_rename,R1
        BSR print_line
        MOVE.X #name_demo,0
        MOVE.X #name_renamed,8
        COP FSRENAME
        BNE failed
; FSLock: p0 the name, b8 1 locks, 0 unlocks
        LEA msg_lock,R1
        BSR print_line
        MOVE.X #name_renamed,0
        MOVE.B #1,8
        COP FSLOCK
        BNE failed
; a locked file cannot be deleted
        MOVE.L #name_renamed,0
        COP FSDELETE
        BEQ failed
        LEA msg_refused,R1
        BSR print_line
        LEA msg_unlocked,R1
        BSR print_line
        MOVE.X #name_renamed,0
        MOVE.B #0,8
        COP FSLOCK
        BNE failed
; FSDelete: the name pointer is 32 bits at $00
        LEA msg_delete,R1
        BSR print_line
        MOVE.L #name_renamed,0
        COP FSDELETE
        BNE failed
; FSBinSave: p0 the name, p8 the first and p16 the last address
        LEA msg_save,R1
        BSR print_line
        MOVE.X #name_saved,0
        MOVE.X #saved_program,8
        MOVE.X #165F,10
        COP FSBINSAVE
        BNE failed
; FSBinInfo: p0 the name, b8 4 for the CPU name, answered at $200
        MOVE.X #name_saved,0
        MOVE.B #4,8
        COP FSBININFO
        BNE failed
        LEA msg_info,R1
        BSR print
        LEA 200,R1
        BSR print_line
; FSBinRun: p0 the name, p8 the load address; on success the program
; continues there. The code at $1600 is wiped first: what runs is what
; was loaded.
        LEA msg_run,R1
        BSR print_line
        MOVE.X #0,1600
        MOVE.X #name_saved,0
        MOVE.X #saved_program,8
        COP FSBINRUN
        BRA failed

; the strings, each a length byte and its characters
; "demo.txt"
        ORG 1800
name_demo:
        DC.B 08,"demo.txt"
; "renamed.txt"
        ORG 1810
name_renamed:
        DC.B 0B,"renamed.txt"
; "Zeile eins\r"
        ORG 1820
line_one:
        DC.B 0B,"Zeile eins",0D
; "Zeile zwei\r"
        ORG 1830
line_two:
        DC.B 0B,"Zeile zwei",0D
; "zwei"
        ORG 1840
word_zwei:
        DC.B 04,"zwei"
; "saved.obj"
        ORG 1850
name_saved:
        DC.B 09,"saved.obj"
; "files: a file in the library folder"
        ORG 1900
msg_title:
        DC.B 23,"files: a file in the library folder"
; "FSCreate demo.txt"
        ORG 1930
msg_create:
        DC.B 11,"FSCreate demo.txt"
; "FSOpen demo.txt as #1"
        ORG 1950
msg_open:
        DC.B 15,"FSOpen demo.txt as #1"
; "FSWriteStr two lines"
        ORG 1970
msg_write:
        DC.B 14,"FSWriteStr two lines"
; "FSFlush #1"
        ORG 1990
msg_flush:
        DC.B 0A,"FSFlush #1"
; "FSReadStr: "
        ORG 19A0
msg_read:
        DC.B 0B,"FSReadStr: "
; "FSSearchStr zwei: position "
        ORG 19B0
msg_search:
        DC.B 1B,"FSSearchStr zwei: position "
; "FSClose #1"
        ORG 19D0
msg_close:
        DC.B 0A,"FSClose #1"
; "FSRename demo.txt renamed.txt"
        ORG 19E0
msg_rename:
        DC.B 1D,"FSRename demo.txt renamed.txt"
; "FSLock renamed.txt"
        ORG 1A00
msg_lock:
        DC.B 12,"FSLock renamed.txt"
; "FSDelete refused: the file is locked"
        ORG 1A20
msg_refused:
        DC.B 24,"FSDelete refused: the file is locked"
; "FSLock renamed.txt, unlocked"
        ORG 1A50
msg_unlocked:
        DC.B 1C,"FSLock renamed.txt, unlocked"
; "FSDelete renamed.txt"
        ORG 1A70
msg_delete:
        DC.B 14,"FSDelete renamed.txt"
; "FSBinSave saved.obj"
        ORG 1A90
msg_save:
        DC.B 13,"FSBinSave saved.obj"
; "FSBinInfo CPU: "
        ORG 1AB0
msg_info:
        DC.B 0F,"FSBinInfo CPU: "
; "FSBinRun saved.obj"
msg_run:
        DC.B 12,"FSBinRun saved.obj"
; "failed: FSGetError leaves the number at $00"
        ORG 1AE0
msg_failed:
        DC.B 2B,"failed: FSGetError leaves the number at $00"
; "hello from saved.obj"
        ORG 1640
msg_hello:
        DC.B 14,"hello from saved.obj"

; The program file covers $1000..$1BFF.
        ORG 1BFF
        DC.B FF
