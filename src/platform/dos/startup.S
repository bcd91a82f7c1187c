// Program entry. DOS starts the program with CS = SS = the PSP (see dos.ld),
// DS and ES on the PSP as well, and SP at the top of the stack.
        .set    STACK_FILL, 0xA5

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
        // The stack, up to where it stands now, gets a fill pattern, so that
        // its deepest use shows afterwards (bench/dos_memory.sh measures it).
        movw    %sp, %cx
        subw    %di, %cx
        movb    $STACK_FILL, %al
        rep stosb
        calll   InstallInterruptHandlers
        calll   _Z11ProgramMainv         // void ProgramMain(), which never returns
