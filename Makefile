# Entry points: make (set up and build), make check (and test), make demo.
BUILD ?= build
SAN_BUILD ?= build-san
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=
# Compiler warnings fail the build; WERROR=OFF lets a newer compiler's new
# warnings through. CI always builds with them as errors.
WERROR ?= ON
ifeq ($(CI),true)
override WERROR := ON
endif

# What ThreadSanitizer watches: the api tool (threads over contexts, the
# process-wide listing cache), the package locator (its shared caches of
# directory listings and file heads), the printer (concurrent prints of
# distinct trees, the large-stack retry thread) and gofront fmt -l (a print
# per file on many threads). Only these are built in its tree.
TSAN_TARGETS = api gofront go_types_check_test api_lib_test api_walker_test api_e2e_test go_build_test go_build_heads_test go_build_std_test \
  go_printer_tabwriter_test go_printer_format_test go_printer_node_test go_printer_corpus_test gofront_test
TSAN_TESTS = ^(go_types_check_test|api_lib_test|api_walker_test|api_e2e_test|go_build_test|go_build_heads_test|go_build_std_test|go_printer_tabwriter_test|go_printer_format_test|go_printer_node_test|go_printer_corpus_test|gofront_test)$$

.PHONY: all setup build check test sanitize tsan format format-check demo fuzz-build fuzz-run bench clean

all: build

setup:
	scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DWERROR=$(WERROR) $(CMAKE_FLAGS)

# Editors and clangd look for the compilation database at the top of the tree.
compile_commands.json: $(BUILD)/build.ninja
	ln -sfn $(BUILD)/compile_commands.json $@

build: setup $(BUILD)/build.ninja compile_commands.json
	cmake --build $(BUILD) -j $(JOBS)

# Every test of the Release build, the replays of the fuzz seed corpora among
# them. Under CI=true also: the format of every C++ file, the whole suite
# again with ASan+UBSan and assertions on, and the api and locator tests under
# ThreadSanitizer.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

check: test
ifeq ($(CI),true)
	$(MAKE) format-check
	$(MAKE) sanitize
	$(MAKE) tsan
endif

# RelWithDebInfo with -UNDEBUG (see CMakeLists.txt): asserts are on here.
sanitize: setup
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DBENCH=OFF -DWERROR=$(WERROR)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE slow

tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSAN=ON -DBENCH=OFF -DWERROR=$(WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Every tracked C++ file against .clang-format: format rewrites, format-check fails on a difference.
format:
	tools/format_check -w

format-check:
	tools/format_check

fuzz-build: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DBENCH=OFF -DWERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS from its seed corpus.
fuzz-run: fuzz-build
	tools/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

demo: build
	scripts/demo $(BUILD)/bin

bench: build
	bench/run $(BUILD)/bin

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
