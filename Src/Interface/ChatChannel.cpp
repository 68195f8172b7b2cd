/*
 * Holds the program's single chat channel pointer, null until one is installed.
 */
#include "Interface/ChatChannel.h"

IItfChatChannel* g_pItfChatChannel = nullptr;
