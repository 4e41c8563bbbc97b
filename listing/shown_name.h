// A stored name as the listings show it. The data file is outside input: a
// file that no entry program wrote can hold any bytes, and none of them may
// reach the terminal as a command.
#pragma once

#include "console/text_encoding.h"
#include "record/person_record.h"

// Writes the name up to its terminator, and never beyond its 24 bytes, with
// every control character as "?": each byte 0x01-0x1F and 0x7F; in UTF-8 the
// C1 controls U+0080-U+009F and every byte 0x80-0x9F that is not part of a
// well-formed sequence; in an 8-bit codeset each byte the locale classes as
// a control. Every other byte is written as it is. out needs room for 24
// bytes; returns the end of the shown name.
char* append_shown_name(char* out,
                        const char (&name)[sizeof person_record::name],
                        text_encoding encoding);
