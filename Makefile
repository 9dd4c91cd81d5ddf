# The two commands of the README. Both install what is missing, then build.
BUILD ?= build
BIN   := $(BUILD)/bin

.PHONY: run test build deps program-folder clean

deps:
	bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD)

# The program folder: create the database beside the program when there is none.
program-folder: build
	@if [ ! -e $(BIN)/kdb.dll ]; then $(BIN)/vormel-mkdb $(BIN)/kdb.dll && echo "created $(BIN)/kdb.dll"; fi

run: program-folder
	cd $(BIN) && ./vormel

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

clean:
	rm -rf $(BUILD)
