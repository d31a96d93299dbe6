#pragma once
// The texts the contacts list shows for a portal user, shared by the user
// cells of the social lists.

#include "Engine/Frame/Frame.h"

namespace PortalClient {
class IUser;
}

// Text 90551 with the display name and the account name, or 49787 with the
// display name alone when the user has no account name. A user without a
// display name shows "<unknown>" (logged).
const wchar* ContactsGetNameText(const PortalClient::IUser* user);
// The name of the user's map: its localised name, else 49787 with the
// map's plain name; 49789 without a user, a map or a known map.
const wchar* ContactsGetLocationText(const PortalClient::IUser* user);
// A plain text cell's text control as child 0 (frame styles 0x4A8, text
// style 3), its reports to the notify.
FrameId ContactsCreateTextCell(FrameId cell, void* textNotify);
