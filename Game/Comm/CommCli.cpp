#include "Game/Comm/CommCli.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Param/Param.h"

#include <vector>

namespace {

std::vector<ICommNotify*>& Listeners() {
    static std::vector<ICommNotify*> s_listeners;
    return s_listeners;
}

}  // namespace

int32_t CommProcessText(const wchar* text, uint32_t targetAgentId) {
    (void)targetAgentId;
    ASSERTMSG(text && *text != u'\0', "*text != L'\\0'");
    if (!text || text[0] != u'/')
        return 0;
    LogPrintf(LOG_DEBUG, u"Comm: the command \"%s\" is not carried out (no command table)", text);
    return 1;
}

int32_t CommProcessTextForTarget(const wchar* text) {
    return CommProcessText(text, 0);
}

void CommRunLaunchCommands() {
    const wchar* lines = ParamGetString(PARAM_STRING_CHAT_ON_JOIN);
    wchar line[PARAM_STRING_CHARS];
    while (lines && *lines) {
        uint32_t chars = 0;
        while (lines[chars] && lines[chars] != u';')
            ++chars;
        if (chars) {
            StrCopy(line, lines, chars + 1 < PARAM_STRING_CHARS ? chars + 1 : PARAM_STRING_CHARS);
            CommProcessText(line, 0);
        }
        lines += chars;
        if (*lines == u';')
            ++lines;
    }
}

void CommAddNotify(ICommNotify* listener) {
    if (listener && !CommHasNotify(listener))
        Listeners().push_back(listener);
}

void CommRemoveNotify(ICommNotify* listener) {
    std::vector<ICommNotify*>& listeners = Listeners();
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i] == listener) {
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool CommHasNotify(const ICommNotify* listener) {
    for (const ICommNotify* l : Listeners()) {
        if (l == listener)
            return true;
    }
    return false;
}
