// Reads arbitrary bytes as a request line from the program's local socket (the page messages,
// the import request and a second start's command line). A line is a whole request or nothing;
// a request read is sent again as the same request.

#include "fuzzsupport.h"
#include "shell/requests/outerrequests.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<OuterRequest> request = OuterRequests::parse(line);
    if (!request)
        return 0;
    check(line.size() < OuterRequests::MaxRequestBytes);
    const QByteArray encoded = OuterRequests::encode(*request);
    check(encoded.endsWith('\n'));
    const std::optional<OuterRequest> again = OuterRequests::parse(encoded.chopped(1));
    check(again.has_value());
    check(again->kind == request->kind && again->message == request->message &&
          again->identifier == request->identifier &&
          again->arguments.size() == request->arguments.size());
    // Texts come back as they were, unless they held a lone half of a surrogate pair (which UTF-8
    // cannot carry).
    bool valid = QStringView(request->file).isValidUtf16();
    for (const QString &argument : request->arguments)
        valid = valid && QStringView(argument).isValidUtf16();
    if (valid)
        check(again->file == request->file && again->arguments == request->arguments);
    return 0;
}
