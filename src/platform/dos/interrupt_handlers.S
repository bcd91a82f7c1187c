// The program's own interrupt handlers. They may run while DS and ES belong to
// someone else (inside a DOS call, or in a child program), so they reach their
// data through CS, which in the tiny model is the program's data segment too.
        .code16
        .text

        .globl  break_requested
        .section .bss
break_requested:                        // set by Ctrl-Break, Ctrl-C; polled by C++
        .byte   0
        .text

// INT 1Bh (Ctrl-Break from the keyboard BIOS) and INT 23h (Ctrl-C seen by DOS).
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:break_requested
        iret

// INT 24h, critical error. One raised by the program's own work (its program
// segment is the current one, also while DOS loads a child) is answered "fail",
// so that the service returns it to the program instead of asking the user.
// Any other, a running child's, goes to the system's handler: the child meets
// critical errors as it would without the program. Service 62h is one of the
// few that DOS 3 and later allow inside a critical error: it uses no DOS stack.
        .globl  CriticalErrorHandler
CriticalErrorHandler:
        pushw   %ax
        pushw   %bx
        movb    $0x62, %ah
        int     $0x21
        movw    %cs, %ax
        cmpw    %ax, %bx
        popw    %bx
        popw    %ax
        jne     1f
        movb    $3, %al
        iret
1:      ljmp    *%cs:system_critical_error_handler

        .globl  system_critical_error_handler
        .section .bss
system_critical_error_handler:          // offset, segment
        .word   0, 0
        .text

// INT 00h, division error. In the program itself (SS is still its own) end it
// through ExitProgram, which puts the system's vectors back. In a child run
// without the exchange of vectors, end only the child.
        .set    DIVISION_ERROR_EXIT_CODE, 200
        .globl  DivisionErrorHandler
DivisionErrorHandler:
        movw    %cs, %ax
        movw    %ss, %bx
        cmpw    %ax, %bx
        jne     1f
        movw    %ax, %ds
        movw    %ax, %es
        movzwl  %sp, %esp
        cld
        pushl   $DIVISION_ERROR_EXIT_CODE
        calll   _Z11ExitProgramh         // void ExitProgram(uint8_t)
1:      movw    $(0x4C00 + DIVISION_ERROR_EXIT_CODE), %ax
        int     $0x21

// bool ExecuteProgram(const char* path, ExecParameters* parameters)
// INT 21h 4B00h. Older DOS versions return with every register changed and a
// child may leave the upper halves of the 32-bit registers changed, so all of
// them and SS:SP are saved here and put back.
        .globl  ExecuteProgram
ExecuteProgram:
        movl    4(%esp), %edx
        movl    8(%esp), %ebx
        pushal
        pushw   %ds
        pushw   %es
        movw    %sp, %cs:saved_stack_pointer
        movw    $0x4B00, %ax
        int     $0x21
        setc    %cs:exec_failed
        movw    %cs, %ax
        movw    %ax, %ss                // interrupts wait for the next instruction
        movw    %cs:saved_stack_pointer, %sp
        movzwl  %sp, %esp
        popw    %es
        popw    %ds
        popal
        movzbl  exec_failed, %eax
        xorb    $1, %al
        retl

        .section .bss
saved_stack_pointer:
        .word   0
exec_failed:
        .byte   0
