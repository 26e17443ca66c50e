#pragma once
// The texts of HTTP requests: form values, request paths and the parts of a
// URL. A unit is one 16-bit text unit; units above 255 are written as the
// percent-encoded bytes of their UTF-8 form (a surrogate pair as one code
// point, an unpaired surrogate as nothing).

#include <cstdint>

#include "text/strings/NString.h"

// Every unit but the ASCII letters and digits as '%' and two upper-case
// hexadecimal digits: a space gives %20, a hyphen %2D.
NString UrlEncode(const NString& text);
// The units 0 to 32 and 128 to 255 percent-encoded; the rest stay, so '/',
// '?', '&' and '%' pass unchanged.
NString EscapeUrlPath(const NString& text);
// Takes "scheme://host:port/path" apart: everything up to the first "://"
// goes; the host ends at the first '/', which starts the path ("/" when there
// is none); a port after the host's first ':' is read as a signed decimal
// number cut to 16 bits. A missing port or a port of 0 gives 80.
void SplitUrl(const NString& url, NString& host, NString& path, uint16_t& port);
// The location beside the last level of the base path.
NString CombineUrlPath(const NString& basePath, const NString& location);
