// The resident part of CALLLOG: INT 21h 5701h and 4301h append a record to the
// log file, then go on to DOS. The handler runs on its caller's stack and
// reaches its data through CS.
//
// A record is 70 bytes: AH (57h or 43h), AL, CX, DX as the caller gave them
// (for 5701h the time and the date, for 4301h the attributes), then the 64
// bytes at the caller's DS:DX (for 4301h the path, zero-terminated).
        .code16
        .text

        .set    HEADER_BYTES, 6
        .set    PATH_BYTES, 64

        .globl  Int21Handler
Int21Handler:
        cmpw    $0x5701, %ax
        je      1f
        cmpw    $0x4301, %ax
        jne     9f
1:      pushw   %ax
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %ds
        movw    %ax, %cs:header
        movw    %cx, %cs:header + 2
        movw    %dx, %cs:header + 4
        movw    %ds, %cs:caller_ds
        pushw   %cs
        popw    %ds
        movw    $log_path, %dx
        call    OpenForAppend
        jc      8f
        movw    $0x4000, %ax
        movw    $HEADER_BYTES, %cx
        movw    $header, %dx
        int     $0x21
        movw    %cs:header + 4, %dx
        movw    %cs:caller_ds, %ds
        movw    $0x4000, %ax
        movw    $PATH_BYTES, %cx
        int     $0x21
        movw    $0x3E00, %ax
        int     $0x21
8:      popw    %ds
        popw    %dx
        popw    %cx
        popw    %bx
        popw    %ax
9:      ljmp    *%cs:old_int21

        .bss
        .globl  old_int21, log_path
old_int21:      .long   0
header:         .fill   HEADER_BYTES, 1, 0
caller_ds:      .word   0
log_path:       .fill   80, 1, 0
