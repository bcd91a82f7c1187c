// The resident part of RAISE. The handlers run on their caller's stack and reach
// their data through CS.
//
// A record is 3 bytes: the AH of the DOS call, the answer (AL) that the INT 24h
// handler in place gave, and 1 when that answer came from RAISE's stand-in for
// the system's handler (directly or passed on to it), else 0.
        .code16
        .text

        .set    RECORD_BYTES, 3

        .globl  Int21Handler
Int21Handler:
        cmpb    $0, %cs:busy            // RAISE's own calls, and the handler's
        jne     9f
        cmpb    $0, %cs:break_armed
        jne     5f
        cmpb    $0x0E, %ah
        je      1f
        cmpb    $0x3B, %ah
        je      1f
        cmpb    $0x3C, %ah
        je      1f
        cmpw    $0x4B00, %ax
        jne     9f
1:      pushaw
        pushw   %ds
        pushw   %es
        movb    $1, %cs:busy
        movb    %ah, %cs:record
        movb    $0, %cs:record + 2
        movw    $0x0002, %ax            // a read error in DOS's area of drive C:
        movw    $0x0002, %di            // drive not ready
        int     $0x24
        movb    %al, %cs:record + 1
        pushw   %cs
        popw    %ds
        movw    $log_path, %dx
        call    OpenForAppend
        jc      2f
        movw    $0x4000, %ax
        movw    $RECORD_BYTES, %cx
        movw    $record, %dx
        int     $0x21
        movw    $0x3E00, %ax
        int     $0x21
2:      movb    $0, %cs:busy
        popw    %es
        popw    %ds
        popaw
9:      ljmp    *%cs:old_int21

5:      cmpb    $0x40, %ah
        jne     9b
        cmpw    $0x8000, %cx
        jne     9b
        movb    $0, %cs:break_armed
        int     $0x1B
        jmp     9b

        .globl  StandInCriticalErrorHandler
StandInCriticalErrorHandler:
        movb    $1, %cs:record + 2
        movb    $0, %al                 // ignore
        iret

        .bss
        .globl  old_int21, log_path, break_armed
old_int21:      .long   0
busy:           .byte   0
break_armed:    .byte   0
record:         .fill   RECORD_BYTES, 1, 0
log_path:       .fill   80, 1, 0
