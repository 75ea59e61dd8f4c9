/*
 * Splits a ';'-separated name list into trimmed, non-empty names, keeping their order and any
 * repeats.
 */
#include "Names.h"

namespace velmora::db {

std::vector<std::string> splitFieldList(std::string_view list)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Running while start <= size reads the piece after the last ';' too; "a;; b ;" gives "a" and
    // "b".
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view part = list.substr(start, end - start);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
            part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.remove_suffix(1);
        if (!part.empty())
            out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

}  // namespace velmora::db
