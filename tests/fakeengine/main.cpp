// A stand-in for the tracing engine, steered by the environment:
//   FAKE_ENGINE_LOG     file that receives each argument, one per line, after a line with the process id
//   FAKE_ENGINE_RUNS    file that gets one line per run: its arguments, separated by blanks
//   FAKE_ENGINE_STDERR  text written to standard error
//   FAKE_ENGINE_OUTPUT  text written to the file named after "-o", or to standard output for "-o -"
//   FAKE_ENGINE_SLEEP   seconds to wait before ending, fractions too
//   FAKE_ENGINE_EXIT    exit status
//   FAKE_ENGINE_ENVIRONMENT  file that receives the engine's environment, a variable a line
//   FAKE_ENGINE_INPUTS  folder that receives a copy of the input, the last argument, named after the value of "-C"
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

static const char *env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

int main(int argc, char *argv[])
{
    if (*env("FAKE_ENGINE_LOG")) {
        std::ofstream log(env("FAKE_ENGINE_LOG"), std::ios::binary);
        log << getpid() << '\n';
        for (int i = 1; i < argc; ++i)
            log << argv[i] << '\n';
    }
    if (*env("FAKE_ENGINE_RUNS")) {
        std::ofstream runs(env("FAKE_ENGINE_RUNS"), std::ios::binary | std::ios::app);
        for (int i = 1; i < argc; ++i)
            runs << argv[i] << (i + 1 < argc ? ' ' : '\n');
    }
    if (*env("FAKE_ENGINE_ENVIRONMENT")) {
        std::ofstream out(env("FAKE_ENGINE_ENVIRONMENT"), std::ios::binary);
        for (char **variable = environ; *variable; ++variable)
            out << *variable << '\n';
    }
    if (*env("FAKE_ENGINE_INPUTS") && argc > 1) {
        std::string name = "input";
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "-C") == 0)
                name = argv[i + 1];
        std::ifstream input(argv[argc - 1], std::ios::binary);
        std::ofstream(std::string(env("FAKE_ENGINE_INPUTS")) + "/" + name, std::ios::binary) << input.rdbuf();
    }
    std::cerr << env("FAKE_ENGINE_STDERR");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && *env("FAKE_ENGINE_OUTPUT")) {
            if (std::strcmp(argv[i + 1], "-") == 0) {
                std::cout << env("FAKE_ENGINE_OUTPUT") << std::flush;
            } else {
                std::ofstream output(argv[i + 1], std::ios::binary);
                output << env("FAKE_ENGINE_OUTPUT");
            }
        }
    }
    if (*env("FAKE_ENGINE_SLEEP"))
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(env("FAKE_ENGINE_SLEEP"))));
    return std::atoi(env("FAKE_ENGINE_EXIT"));
}
