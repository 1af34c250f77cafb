#pragma once

class SandboxServer;

// The demo back end, one function per subsystem, each registering the actions of its screens
// with SandboxServer::registerAction. SandboxServer::loadDemoData calls them all; a subsystem that
// gains screens adds its function here and its actions in a Demo<Subsystem>.cpp of its own.
void registerMainDemo(SandboxServer &server); // sign-in, attendance, home, uploads (DemoMain.cpp)
