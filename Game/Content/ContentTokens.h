#pragma once
// The token tables of the typed content definitions: 258 tables with 16-bit
// keywords, one per enumerated or flag field kind, by their place in the build
// order. The content schema refers to them by that place. Each table is built
// once, by the start-up initialiser of this file or by the first lookup before
// it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

constexpr uint32_t CONTENT_TOKEN_TABLES = 258;
// Schema fields may also name the game constants' map-type table by this
// place, just past the content tables.
constexpr uint32_t CONTENT_TOKEN_TABLE_MAP_TYPE = CONTENT_TOKEN_TABLES;

// The table at a place of the build order, 0 to CONTENT_TOKEN_TABLES - 1.
const TokenTable* ContentGetTokenTable(uint32_t index);
// The table a schema field names: a content table or the map-type table;
// null past those.
const TokenTable* ContentGetFieldTokenTable(uint32_t index);
// Table 0: the scopes of content names ("System" 0, "Game" 1, ...).
const TokenTable* ContentGetScopeTable();
// Table 1: the content type names with their type ids.
const TokenTable* ContentGetTypeNameTable();
