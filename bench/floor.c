/* The cheapest process there is: no C library, and an entry point that only
   ends the process. */
void _start(void)
{
    __asm__ volatile("mov $60, %eax\n\txor %edi, %edi\n\tsyscall");
    __builtin_unreachable();
}
