#include "engine/VimJoin.h"

namespace zandrel {

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

} // namespace

JoinedLines JoinAsVim(const std::vector<std::u16string>& lines, bool blanks, bool joinSpaces) {
    JoinedLines joined;
    // The last two characters of the line joined before, of what is left of
    // it once its leading white space went.
    char16_t end1 = 0, end2 = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        std::size_t from = 0;
        std::size_t spaces = 0;
        if (blanks && i > 0) {
            while (from < line.size() && IsBlank(line[from]))
                ++from;
            if (from < line.size() && line[from] != u')' && !joined.text.empty() && end1 != u'\t') {
                // A line ending in a space takes no other; the character
                // before that space decides about joinspaces.
                if (end1 == u' ')
                    end1 = end2;
                else
                    ++spaces;
                if (joinSpaces && (end1 == u'.' || end1 == u'?' || end1 == u'!')) ++spaces;
            }
        }
        if (i > 0) joined.column = static_cast<std::int32_t>(joined.text.size());
        joined.text.append(spaces, u' ');
        joined.text.append(line, from, std::u16string::npos);
        end1 = end2 = 0;
        if (blanks && from < line.size()) {
            end1 = line.back();
            if (line.size() - from > 1) end2 = line[line.size() - 2];
        }
    }
    return joined;
}

} // namespace zandrel
