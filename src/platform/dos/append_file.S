// Opening a file to append to, for the resident helpers' interrupt handlers, which
// run on their caller's stack and so call no compiled code. In its own section, so
// that only the programs that call it carry it.
//
// OpenForAppend: DS:DX the path. Returns the handle in BX, placed at the file's end,
// with the carry clear; the carry set when the file can neither be opened nor created.
// Changes AX, CX and DX.
        .code16
        .section .text.OpenForAppend, "ax", @progbits

        .globl  OpenForAppend
OpenForAppend:
        movw    $0x3D01, %ax            // open for writing
        int     $0x21
        jnc     1f
        movw    $0x3C00, %ax            // or create
        xorw    %cx, %cx
        int     $0x21
        jc      2f
1:      movw    %ax, %bx
        movw    $0x4202, %ax            // to the end
        xorw    %cx, %cx
        xorw    %dx, %dx
        int     $0x21
        clc
2:      ret
