// Program entry. DOS starts the program with CS = SS = the PSP (see dos.ld),
// DS and ES on the PSP as well, and SP at the top of the stack.
        .set    STACK_FILL, 0xA5
#undef i386                             // the compiler's macro, not the directive's name

        .code16
        .section .startup, "ax"
        .globl start
start:
        // Everything else needs an 80386. Up to processor_checked the code is
        // 8086 code, so that an older processor gets a message instead of a
        // crash: an 8086 or 80186 keeps flag bits 12-15 set, an 80286 in real
        // mode keeps bits 12-14 clear.
        .arch   i8086
        cld
        pushf
        popw    %cx                     // the flags as they were
        movw    %cx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      1f
        movw    %cx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %cx
        popf
        testw   $0x7000, %ax
        jnz     processor_checked
1:      movw    $old_processor_message, %dx   // DS is the program segment here
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

        .globl  processor_checked
processor_checked:
        .arch   i386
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

        .section .rodata
old_processor_message:
        .ascii  "This program needs an 80386 or later processor.\r\n$"
