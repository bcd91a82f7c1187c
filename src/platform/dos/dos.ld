/* Real-mode MS-DOS executables: a 32-byte MZ header written here, then a
   tiny-model image linked at 0x100 behind the program segment prefix, with
   CS = DS = ES = SS = the PSP. The header asks for exactly the memory the
   program needs (uninitialised data and the stack) as both minimum and maximum
   extra paragraphs, so that DOS keeps the rest free for the programs it runs. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(start)

STACK_BYTES = 8192;
program_segment_prefix = 0;                         /* DS:0 in the tiny model */
HEADER_BYTES = 32;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                   /* "MZ" */
    SHORT((HEADER_BYTES + image_bytes) % 512)       /* bytes in the last page */
    SHORT((HEADER_BYTES + image_bytes + 511) / 512) /* pages, the last one partial */
    SHORT(0)                                        /* relocations */
    SHORT(HEADER_BYTES / 16)                        /* header paragraphs */
    SHORT(extra_paragraphs)                         /* minimum extra paragraphs */
    SHORT(extra_paragraphs)                         /* maximum: the same */
    SHORT(0xFFF0)                                   /* SS: the PSP */
    SHORT(stack_top & 0xFFFF)                       /* SP */
    SHORT(0)                                        /* checksum */
    SHORT(0x100)                                    /* IP */
    SHORT(0xFFF0)                                   /* CS: the PSP */
    SHORT(0x1C)                                     /* relocation table offset */
    SHORT(0)                                        /* overlay number */
    LONG(0)
  }

  .image 0x100 : AT(HEADER_BYTES)
  {
    KEEP(*(.startup))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(16);
  }
  image_end = .;
  image_bytes = image_end - 0x100;

  .bss (NOLOAD) : ALIGN(16)
  {
    bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(16);
    bss_end = .;
  }
  stack_top = bss_end + STACK_BYTES;
  extra_paragraphs = (stack_top - image_end) / 16;

  /* Constructors would need running at start-up; the programs have none. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported")
  ASSERT(stack_top <= 0xFFF0, "code, data and stack must fit in one 64 KB segment")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}
