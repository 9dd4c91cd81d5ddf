/* Stand-ins for broken skin libraries. Built as is, the export hands out bytes that are
 * no JPEG; with FAKESKIN_WITHOUT_EXPORT the library has no qtzget1 at all. */

#ifndef FAKESKIN_WITHOUT_EXPORT

static const unsigned char not_a_picture[] = "not a jpeg picture";

const unsigned char* qtzget1(const char* name, unsigned long* size)
{
    (void)name;
    *size = sizeof not_a_picture - 1;
    return not_a_picture;
}

#else

int some_other_export(void)
{
    return 1;
}

#endif
