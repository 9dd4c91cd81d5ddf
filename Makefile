# The two commands of the README. Both install what is missing, then build.
BUILD ?= build
BIN   := $(BUILD)/bin

.PHONY: run test build deps program-folder sanitize clean package package-test

deps:
	bash tools/install-deps.sh

# The compiler cache, when there is one, keyed on paths relative to this folder so that
# every clone and worktree of the project shares it.
CCACHE := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CCACHE)
	cmake --build $(BUILD)

# The program folder: create the ready book beside the program when there is none. An
# existing book is left alone (and vormel-mkdb itself refuses to overwrite a file).
program-folder: build
	@if [ ! -e $(BIN)/kdb.dll ]; then $(BIN)/vormel-mkdb $(BIN)/kdb.dll && echo "created the ready book $(BIN)/kdb.dll"; fi

run: program-folder
	cd $(BIN) && ./vormel

# The whole suite, then the database layer's tests again under the sanitizers (about
# three minutes more from a cold build on two cores).
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
	$(MAKE) package-test
	$(MAKE) sanitize

# The Debian package of the program: $(BUILD)/vormel_<version>_<arch>.deb, to install
# with `apt install ./$(BUILD)/vormel_*.deb`.
package: build
	cmake --build $(BUILD) --target package

# The package installed on this machine, the installed program used by a new user under
# Xvfb, and the package removed again. Installing needs root: skipped otherwise.
package-test:
	@if [ "$$(id -u)" -ne 0 ]; then \
	  echo "package-test: skipped (installing the package needs root)"; \
	else \
	  $(MAKE) package && bash tests/package/run_package_test.sh $(BUILD); \
	fi

# The database layer's tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of their own, and run there; any report fails the run.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_TESTS := test_db test_data
# The sanitizers' instrumentation makes GCC 12 see uninitialised members in
# std::variant moves that are not there.
SANITIZE_QUIET := -Wno-maybe-uninitialized

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS) -O1 $(SANITIZE_QUIET)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" \
	  $(CCACHE)
	cmake --build $(SANITIZE_BUILD) --target $(SANITIZE_TESTS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j2 -R '^($(subst $(eval) ,|,$(SANITIZE_TESTS)))$$'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
