// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles the precompiled header; nothing of its own.
