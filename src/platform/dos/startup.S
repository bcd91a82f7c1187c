// Program entry. DOS starts the program with CS = SS = the PSP (see dos.ld),
// DS and ES on the PSP as well, and SP at the top of the stack.
        .code16
        .section .startup, "ax"
        .globl start
start:
        cld
        movzwl  %sp, %esp               // compiled code addresses the stack through ESP
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    $bss_start, %di
        movw    $bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        calll   InstallInterruptHandlers
        calll   _Z11ProgramMainv         // void ProgramMain(), which never returns
