/* A library that announces being loaded: its constructor writes the file
 * "skin-library-ran" in the working directory. No library the skin setting names may
 * ever get that far unless the program ships it. */

#include <stdio.h>

__attribute__((constructor)) static void announce(void)
{
    FILE* marker = fopen("skin-library-ran", "w");
    if (marker)
        fclose(marker);
}

const unsigned char* qtzget1(const char* name, unsigned long* size)
{
    (void)name;
    *size = 0;
    return 0;
}
