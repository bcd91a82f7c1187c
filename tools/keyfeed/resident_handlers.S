// The resident part of KEYFEED: INT 16h hands out the keys of the key list,
// INT 21h 4Ch is watched for program ends, and before each key and each end
// the text screen is appended to the dump file. The handlers run on their
// caller's stack with the caller's DS and ES, so they reach their data
// through CS and call nothing but DOS.
        .code16
        .text

// Dump records: kind ('K' before a key, 'X' at a program end), the exit code
// (0 for 'K'), cursor column and row, then the 4000 bytes at B800h.
        .set    SCREEN_BYTES, 4000
        .set    RECORD_HEADER_BYTES, 4

        .globl  Int16Handler
Int16Handler:
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x10, %ah
        je      1f
        cmpb    $0x01, %ah
        je      3f
        cmpb    $0x11, %ah
        je      3f
        ljmp    *%cs:old_int16
1:      sti
        pushw   %bx
        pushw   %si
        pushw   %ds
        pushw   %cs
        popw    %ds
        movw    $('K' | 0 << 8), %bx
        call    DumpScreen
        movw    key_index, %si
        cmpw    key_count, %si
        jae     2f
        incw    key_index
        shlw    $1, %si
        movw    keys(%si), %ax
        popw    %ds
        popw    %si
        popw    %bx
        iret
// The list has run out: the same as Ctrl-Break, which the BIOS reports
// through INT 1Bh and a zero key.
2:      int     $0x1B
        xorw    %ax, %ax
        popw    %ds
        popw    %si
        popw    %bx
        iret

// A keystroke check, as programs that run until a key make it: the next key
// of the list, left there for the read (ZF clear). A list that has run out
// reports a zero key too, so that the read that follows gets the Ctrl-Break
// instead of the program waiting for ever. No screen is dumped.
3:      sti
        pushw   %si
        pushw   %ds
        pushw   %cs
        popw    %ds
        xorw    %ax, %ax
        movw    key_index, %si
        cmpw    key_count, %si
        jae     4f
        shlw    $1, %si
        movw    keys(%si), %ax
4:      popw    %ds
        popw    %si
        pushw   %bx
        movw    $1, %bx
        orw     %bx, %bx                // clears ZF: a key is waiting
        popw    %bx
        lret    $2                      // returns with these flags, not the caller's

        .globl  Int21Handler
Int21Handler:
        cmpb    $0x4C, %ah
        jne     1f
        pushw   %ax
        pushw   %bx
        pushw   %ds
        pushw   %cs
        popw    %ds
        movb    $'X', %bl
        movb    %al, %bh
        call    DumpScreen
        popw    %ds
        popw    %bx
        popw    %ax
1:      ljmp    *%cs:old_int21

// Appends one record to the dump file; BL is the kind, BH the exit code.
// DS is the program's own. Keeps every register but the flags.
DumpScreen:
        pushw   %ax
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %es
        movw    %bx, record_header
        movw    $0x40, %ax              // BIOS data area: cursor of page 0 at 50h
        movw    %ax, %es
        movw    %es:0x50, %ax
        movw    %ax, record_header + 2
        movw    $dump_path, %dx
        call    OpenForAppend
        jc      3f
        movw    $0x4000, %ax
        movw    $RECORD_HEADER_BYTES, %cx
        movw    $record_header, %dx
        int     $0x21
        pushw   %ds
        movw    $0xB800, %ax
        movw    %ax, %ds
        movw    $0x4000, %ax
        movw    $SCREEN_BYTES, %cx
        xorw    %dx, %dx
        int     $0x21
        popw    %ds
        movw    $0x3E00, %ax
        int     $0x21
3:      popw    %es
        popw    %dx
        popw    %cx
        popw    %bx
        popw    %ax
        ret

        .bss
        .globl  old_int16, old_int21, key_count, keys, dump_path
old_int16:      .long   0
old_int21:      .long   0
key_index:      .word   0
key_count:      .word   0
record_header:  .fill   RECORD_HEADER_BYTES, 1, 0
dump_path:      .fill   80, 1, 0
        .set    KEY_CAPACITY, 2048
keys:           .fill   KEY_CAPACITY, 2, 0
