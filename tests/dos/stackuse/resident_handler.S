// The resident part of STACKUSE: INT 21h 4Ch is watched for program ends.
// The watched program's 8 KB stack ends at watched_stack_top in its segment, and the
// start-up code filled it with STACK_FILL (src/platform/dos/startup.S); the
// fill bytes left untouched from the stack's bottom up tell its deepest use.
// The handler runs on its caller's stack and reaches its data through CS.
        .code16
        .text

        .set    STACK_FILL, 0xA5
        .set    STACK_BYTES, 8192

        .globl  Int21Handler
Int21Handler:
        cmpb    $0x4C, %ah
        jne     9f
        pushw   %ax
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %di
        pushw   %ds
        pushw   %es
        movb    $0x62, %ah              // the ending program's PSP
        int     $0x21
        movw    %bx, %dx
        decw    %bx                     // its memory block's arena header
        movw    %bx, %es
        movw    %es:3, %cx              // the block's size in paragraphs
        movw    %cx, %cs:record
        movw    %cs:watched_stack_top, %di      // a smaller block holds another program
        shrw    $4, %di
        cmpw    %di, %cx
        jb      8f
        movw    %cs:watched_stack_top, %di
        subw    $STACK_BYTES, %di       // the stack's bottom
        movw    %dx, %es
        movw    $STACK_BYTES, %cx
        movb    $STACK_FILL, %al
        repe scasb
        je      1f                      // all of it untouched
        incw    %cx                     // the byte that differed was used
1:      movw    %cx, %cs:record + 2
        pushw   %cs
        popw    %ds
        call    AppendRecord
8:      popw    %es
        popw    %ds
        popw    %di
        popw    %dx
        popw    %cx
        popw    %bx
        popw    %ax
9:      ljmp    *%cs:old_int21

// Appends the record to the file; DS is the program's own.
AppendRecord:
        movw    $record_path, %dx
        call    OpenForAppend
        jc      2f
        movw    $0x4000, %ax
        movw    $4, %cx
        movw    $record, %dx
        int     $0x21
        movw    $0x3E00, %ax
        int     $0x21
2:      ret

        .bss
        .globl  old_int21, record_path, watched_stack_top
old_int21:      .long   0
watched_stack_top: .word 0
record:         .fill   2, 2, 0
record_path:    .fill   80, 1, 0
