#include <cstdio>

// The connection-file writer is not built yet; the program only states so.
int main()
{
    std::fputs("halvrid: writing the connection file is not available in this build yet.\n",
               stderr);
    return 1;
}
