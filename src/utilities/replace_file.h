// Replacing a file without risking it: the new contents go to a file beside
// it, which takes the old one's name only once every byte is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Hands the writer one routine that appends bytes (false once a write failed).
using replacefile_put = std::function<bool(const std::uint8_t* data, std::size_t count)>;
using replacefile_writer = std::function<bool(const replacefile_put& put)>;

// Writes path anew through writer. A locked file is refused (EPERM); a link
// is followed, so the file it names is replaced; an existing file's
// permissions are kept. 0 when done, else the error number, logged as
// "routine: Error #..."; on any failure, a writer's false included, the old
// file stays as it was and nothing else is left behind.
int replacefile(std::string_view routine, std::string_view path, const replacefile_writer& writer);

// A new, empty file put in place of path at once, for a file that grows while
// it is in use: made beside the old one and moved over it, so the old file is
// never cut short (locks, links and permissions as above); a device or a pipe
// is opened as it is, never replaced. The new file's
// descriptor, open for writing, or -(error number), logged.
int replacefile_open(std::string_view routine, std::string_view path);
